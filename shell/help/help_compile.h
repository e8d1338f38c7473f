// The help compiler: readable help sources into the help file the viewer reads.
//
// A source is UTF-8 text. Lines starting with '@' are directives; every other line of a topic is
// text, where {text|target} is a link ("{{" is a brace) and target a topic name or number:
//   @base N                   numbers of this source stand for N + number (a second language)
//   @title Text               the file's default title (the first source that gives one)
//   @topic N name Title...    starts topic N, linked to by its name
//   @next target              PgDn shows this topic
//   @@...                     a comment
// A text line may start with "@@@" for a line that starts with '@'.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct HelpSource {
  std::string name;  // for messages
  std::string text;
};

// Links take this colour byte; the selected link this pair.
constexpr uint8_t HELP_LINK_COLOUR = 0x3F;
// The biggest box a topic may need: it must fit a 25-row screen with the key bar.
constexpr int HELP_MAX_LINES = 21;
constexpr int HELP_MAX_WIDTH = 78;

// 0 and the file's bytes, or -1 and a message naming the source and line.
int compile_help(const std::vector<HelpSource>& sources, std::vector<uint8_t>& out,
                 std::string& error);
