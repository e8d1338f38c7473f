# The layer check, run as a test:
#   cmake -DSOURCE_DIR=<tree> -DLAYERS=platform,ui,... -DTEST_SUPPORT=<folder> -P this
# 1. A file under shell/<layer>/ (its tests/ included) includes headers of its own layer and of
#    the layers below it only; LAYERS lists the folders from the bottom up, and a layer's
#    sub-folders (shell/platform/disk/ ...) belong to it. The test-support folder stands
#    above them all, and every layer's tests/ may include it.
# 2. Only the host layers include POSIX, terminal, sound or Windows headers: shell/platform/**,
#    install/win and the setup file's profile reader. Tests, benchmarks and the fuzzer arrange
#    the host around the programs and may.
# 3. A project header is included with "...", never with <...>: the angle form would let a
#    system header of the same name stand in for it.
# 4. A hook of a hook table (`name_hooks.member = ...`, or a whole table) is assigned in
#    shell/app/hooks.cpp only, where each is listed with its reason; tests assign them as their
#    seams and may.
cmake_minimum_required(VERSION 3.20)

string(REPLACE "," ";" layers "${LAYERS}")
list(LENGTH layers support_rank)
set(all_layers ${layers} ${TEST_SUPPORT})  # the test support stands above them all
set(failures "")

# The header names of every layer, and which layer each belongs to.
foreach(layer IN LISTS all_layers)
  list(FIND all_layers ${layer} rank)
  file(GLOB_RECURSE headers RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/shell/${layer}/*.h)
  foreach(h IN LISTS headers)
    get_filename_component(name ${h} NAME)
    if(DEFINED rank_of_${name})
      string(APPEND failures "${h}: a header of this name is in layer ${layer_of_${name}} too\n")
    endif()
    set(rank_of_${name} ${rank})
    set(layer_of_${name} ${layer})
  endforeach()
endforeach()

# The header names of the whole tree, for the angle-bracket rule.
file(GLOB_RECURSE project_headers RELATIVE ${SOURCE_DIR}
     ${SOURCE_DIR}/shell/*.h ${SOURCE_DIR}/install/*.h ${SOURCE_DIR}/mothscan/*.h)
foreach(h IN LISTS project_headers)
  get_filename_component(name ${h} NAME)
  set(project_header_${name} ON)
endforeach()

file(GLOB shell_dirs RELATIVE ${SOURCE_DIR}/shell ${SOURCE_DIR}/shell/*)
foreach(dir IN LISTS shell_dirs)
  if(IS_DIRECTORY ${SOURCE_DIR}/shell/${dir} AND NOT dir IN_LIST all_layers)
    string(APPEND failures "shell/${dir}/: not in the layer list (shell/CMakeLists.txt)\n")
  endif()
endforeach()

set(host_headers "^(unistd|fcntl|termios|pty|utmp|poll|dirent|pwd|grp|dlfcn|pthread|spawn|sched"
                 "|semaphore|libgen|fnmatch|glob|wordexp|ftw|mntent|wait|syslog|err|langinfo"
                 "|vterm|curses|ncurses|term|windows|winbase|io|direct)\\.h$"
                 "|^(sys|linux|asm|alsa|netinet|arpa|net|ncursesw)/")
string(JOIN "" host_headers ${host_headers})

file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}
     ${SOURCE_DIR}/shell/*.h ${SOURCE_DIR}/shell/*.cpp ${SOURCE_DIR}/shell/*.c
     ${SOURCE_DIR}/install/*.h ${SOURCE_DIR}/install/*.cpp ${SOURCE_DIR}/install/*.c
     ${SOURCE_DIR}/mothscan/*.h ${SOURCE_DIR}/mothscan/*.cpp)

foreach(file IN LISTS sources)
  file(STRINGS ${SOURCE_DIR}/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  get_filename_component(dir ${file} DIRECTORY)

  set(own_rank -1)
  if(file MATCHES "^shell/([^/]+)/")
    set(own_layer ${CMAKE_MATCH_1})
    list(FIND all_layers ${own_layer} own_rank)
  endif()
  set(is_test OFF)
  if(file MATCHES "/tests/|^shell/${TEST_SUPPORT}/")
    set(is_test ON)
  endif()
  set(may_use_host ${is_test})
  if(file MATCHES "^shell/platform/|^install/win/|^install/setup/setup_file\\.cpp$")
    set(may_use_host ON)
  endif()

  if(NOT is_test AND NOT file STREQUAL "shell/app/hooks.cpp")
    file(STRINGS ${SOURCE_DIR}/${file} assigned
         REGEX "(^[ \t]*[a-z_]+_hooks|_hooks\\.[a-z_]+)[ \t]*=([^=]|$)")
    foreach(line IN LISTS assigned)
      string(STRIP "${line}" line)
      string(APPEND failures "${file}: assigns a hook outside shell/app/hooks.cpp: ${line}\n")
    endforeach()
  endif()

  foreach(line IN LISTS includes)
    if(line MATCHES "#[ \t]*include[ \t]*<([^>]+)>")
      set(inc ${CMAKE_MATCH_1})
      if(NOT inc MATCHES "/" AND project_header_${inc})
        string(APPEND failures "${file}: includes the project header <${inc}> as a system header\n")
      endif()
      if(NOT may_use_host AND inc MATCHES "${host_headers}")
        string(APPEND failures "${file}: includes the host header <${inc}> outside the host layer\n")
      endif()
    elseif(own_rank GREATER_EQUAL 0 AND line MATCHES "#[ \t]*include[ \t]*\"([^\"]+)\"")
      set(inc ${CMAKE_MATCH_1})
      get_filename_component(name ${inc} NAME)
      set(rank "")
      if(inc MATCHES "/")  # a path: its own folder tells the layer
        get_filename_component(target ${SOURCE_DIR}/${dir}/${inc} ABSOLUTE)
        file(RELATIVE_PATH target ${SOURCE_DIR} ${target})
        if(target MATCHES "^shell/([^/]+)/")
          set(layer ${CMAKE_MATCH_1})
          list(FIND all_layers ${layer} rank)
        endif()
      elseif(DEFINED rank_of_${name})
        set(rank ${rank_of_${name}})
        set(layer ${layer_of_${name}})
      endif()
      if(is_test AND rank EQUAL support_rank)
        # the shared fixtures
      elseif(NOT rank STREQUAL "" AND rank GREATER own_rank)
        string(APPEND failures "${file}: includes \"${inc}\" of ${layer}, a layer above ${own_layer}\n")
      endif()
    endif()
  endforeach()
endforeach()

if(failures)
  message(NOTICE "Layers from the bottom: ${LAYERS}; tests may use ${TEST_SUPPORT}.\n${failures}")
  message(FATAL_ERROR "Layer check failed.")
endif()
list(LENGTH sources n)
message(STATUS "Layer check: ${n} files, layers from the bottom: ${LAYERS}")
