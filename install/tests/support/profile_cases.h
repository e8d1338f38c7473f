// The setup file and the lookups that the stand-in reader and the real Windows function must
// answer alike (the Windows build runs them under Wine).
#pragma once

struct ProfileCase {
  const char *section, *key, *def;
  int size;
  const char* value;
};

inline const char* const profile_inf =
    "; setup for the test\r\n"
    "[Installation]\r\n"
    "Program=Harrowdesk 2.0\r\n"
    "Copyright = (c) the makers  \r\n"
    "\r\n"
    "[destination]\r\n"
    "Dir=\r\n"
    "[install]\r\n"
    "1=HD.EXE\r\n"
    "2=hdsys.dll,s\r\n"
    "4=never.txt\r\n"
    "Quoted=\"  padded  \"\r\n"
    "Half=\"open\r\n"
    "Long=0123456789012345678901234567890123456789012345678901234567890123456789012345678901234\r\n"
    "[Not running]\n"
    "1=HDMAIN,Harrowdesk\n"
    "2=HDHELP\n"
    "3=\n"
    "4=HDLATE\n"
    "[Other]\n"
    "Program=wrong section\n";

inline const ProfileCase profile_cases[] = {
    {"Installation", "Program", "", 80, "Harrowdesk 2.0"},
    {"INSTALLATION", "program", "", 80, "Harrowdesk 2.0"},  // case-blind
    {"Installation", "Copyright", "", 80, "(c) the makers"},  // blanks dropped
    {"Destination", "Dir", "c:\\", 80, ""},                   // present but empty: no default
    {"Destination", "Missing", "c:\\", 80, "c:\\"},
    {"Nowhere", "Program", "none", 80, "none"},
    {"Nowhere", "Program", "dflt   ", 80, "dflt"},  // the default's trailing blanks go
    {"install", "Quoted", "", 80, "  padded  "},     // one pair of quotes goes
    {"install", "Half", "", 80, "\"open"},
    {"install", "Long", "", 80, "0123456789012345678901234567890123456789012345678901234567890123456789012345678"},
    {"Installation", "Program", "", 6, "Harro"},
    {"Installation", "Program", "", 1, ""},
    {"Other", "Program", "", 80, "wrong section"},
};
