/*
 * Fills the replaceable disk-access table, in member order, with host functions.
 */
#include "setup_file.h"

#include "host_files.h"

SetupFileAccess setup_file_access{host_setup_read, host_setup_replace, host_program_file,
                                  host_setup_present, host_setup_config_dir};
