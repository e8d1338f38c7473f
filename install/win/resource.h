// Ids of the installer's resources shared by the resource script and the code.
#pragma once

#define IDD_INPUT 32514
#define IDC_PROMPT 100
#define IDC_ANSWER 101
#define IDC_FILE_TEXT 101
#define IDC_PROGRESS_TITLE 120
#define IDC_PROGRESS_FILE 130
#define IDC_PROGRESS_BAR 200
