#include "file_dialog.h"
const char* ask_file_name(const char*, int, int) { return nullptr; }
