// The help file as the viewer reads it: header, index and topic records, and a topic's body laid
// out into lines and links. The file is outside input: every offset, count and length is checked
// against what was read, so a damaged file gives an error code or a shorter topic, never more.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

constexpr int HLP_HEADER_BYTES = 122;
constexpr int HLP_COUNT_BYTES = 12;
constexpr int HLP_TOPIC_HEADER_BYTES = 14;
constexpr uint16_t HLP_NUMBER_BASE = 28000;
constexpr uint8_t HLP_END = 255;
constexpr uint8_t HLP_LINE_END = 0;
constexpr uint8_t HLP_LINK = 1;
constexpr uint8_t HLP_ESCAPE = 2;
constexpr uint8_t HLP_DEFAULT = 255;  // attribute block or title taken from the header
constexpr uint8_t HLP_SELECT_SWAP = 241;
constexpr uint8_t HLP_SELECT_BLINK = 242;

// Result codes shared with the viewer.
enum : int {
  HLP_NO_TOOLKIT = -1, HLP_NO_FILE = -2, HLP_BAD_RECT = -3, HLP_ABSENT = -4, HLP_NO_WORD = -5,
  HLP_BAD_MAGIC = -6, HLP_NOT_TEXT = -7, HLP_NO_TOPIC = -9, HLP_OPEN_FAILED = -10,
  HLP_READ_FAILED = -11, HLP_NO_MEMORY = -12,
};

struct HelpIndexEntry {
  uint32_t offset;  // 0: absent
  uint16_t stored;
};

struct HelpFile {
  int id = 0;
  std::FILE* file = nullptr;
  long length = 0;
  uint8_t header[HLP_HEADER_BYTES] = {};
  std::vector<HelpIndexEntry> index;
  uint16_t default_topic = 0;
};

struct HelpTopic {
  uint16_t stored = 0;
  uint16_t next = 0;        // stored number, 0 = none
  uint16_t link_count = 0;  // links beyond this count stay plain text
  uint8_t height = 0, width = 0;
  uint8_t attrs[6] = {};
  std::string title;
  std::vector<uint8_t> body;
};

struct HelpLink {
  int row, col;  // 0-based in the laid-out text
  int length;    // characters of the whole link text
  uint8_t colour;
  uint16_t target;  // stored number
  std::string text;
};

struct HelpPage {
  std::vector<std::string> lines;  // whole source lines, uncut
  std::vector<HelpLink> links;     // in text order, at most the topic's link count
};

// A program topic number as the index stores it.
uint16_t help_stored_number(int n);

// Opens and checks a file: 0, HLP_OPEN_FAILED, HLP_READ_FAILED or HLP_BAD_MAGIC. On success `out`
// owns the handle (help_file_close releases it).
int help_file_open(const char* path, HelpFile& out);
void help_file_close(HelpFile& f);
// The index entry of a stored number with a record, or null.
const HelpIndexEntry* help_find(const HelpFile& f, uint16_t stored);
// Reads a topic record: 0, HLP_ABSENT or HLP_READ_FAILED.
int help_read_topic(HelpFile& f, uint16_t stored, HelpTopic& out);
// The body stream into lines and links.
void help_layout(const HelpTopic& t, HelpPage& out);
// Whether a link's text names `word`: the first 16 non-blank characters, blanks ignored.
bool help_word_matches(std::string_view link_text, std::string_view word);
// The target of the first link naming `word` in topic `stored` or its next pages (each visited
// once), or 0.
uint16_t help_keyword_target(HelpFile& f, uint16_t stored, std::string_view word);
