# The fuzz targets, each with the libraries it reads through: name:lib+lib.
set(QX_FUZZ_TARGETS
  qx_ini_fuzz:qx_fuzz_shell
  menu_file_fuzz:qx_app
  ext_file_fuzz:qx_app
  tree_cache_fuzz:qx_fuzz_shell
  dirinfo_fuzz:qx_fuzz_shell
  exe_header_fuzz:qx_fuzz_shell
  setup_file_fuzz:qx_fuzz_files+qx_setup
  term_input_fuzz:qx_platform
  help_fuzz:qx_ui
  zip_fuzz:qx_setup)
