# The distribution's hardening flags (fortify, stack protector, relro, bindnow; PIE is the
# compiler's default) from dpkg-buildflags, for every optimised build but the sanitizers'.
# Without dpkg-buildflags (not a Debian system) the build goes on with the compiler's defaults.
option(QX_HARDEN "Build with the distribution's hardening flags" ON)
set(QX_HARDENED OFF)  # whether they are in this build
if(NOT QX_HARDEN OR QX_SANITIZE OR CMAKE_BUILD_TYPE STREQUAL "Debug")
  return()
endif()
find_program(QX_DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT QX_DPKG_BUILDFLAGS)
  message(STATUS "dpkg-buildflags not found (Debian: dpkg-dev): built without hardening flags")
  return()
endif()
foreach(kind CPPFLAGS CXXFLAGS CFLAGS LDFLAGS)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
            ${QX_DPKG_BUILDFLAGS} --get ${kind}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(WARNING "dpkg-buildflags --get ${kind} failed: built without it")
    continue()
  endif()
  separate_arguments(flags UNIX_COMMAND "${flags}")
  if(kind STREQUAL "LDFLAGS")
    add_link_options(${flags})
  elseif(kind STREQUAL "CFLAGS")
    list(TRANSFORM flags PREPEND "$<$<COMPILE_LANGUAGE:C>:" OUTPUT_VARIABLE c_flags)
    list(TRANSFORM c_flags APPEND ">")
    add_compile_options(${c_flags})
  elseif(kind STREQUAL "CXXFLAGS")
    list(TRANSFORM flags PREPEND "$<$<COMPILE_LANGUAGE:CXX>:" OUTPUT_VARIABLE cxx_flags)
    list(TRANSFORM cxx_flags APPEND ">")
    add_compile_options(${cxx_flags})
  else()
    add_compile_options(${flags})
  endif()
endforeach()
set(QX_HARDENED ON)
