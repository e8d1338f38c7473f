// Hand-over mode: `qx SEG:OFF` shares its 3516-byte SettingsBlock with a resident starter. The
// address names a file, $QX/qxblock-SEG-OFF (else in $HOME), that both sides read and write.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

constexpr int HANDOVER_BLOCK_SIZE = 3516;

struct HandoverAddress {
  uint16_t segment = 0, offset = 0;
};

// Parses "1A2B:0010": one to four hexadecimal digits on each side of the colon. 0 or -1.
int handover_parse(std::string_view arg, HandoverAddress& a);
// The host path of the block's file.
std::string handover_path(HandoverAddress a);
// Reads the block. 0, -DOS_E_FILE_NOT_FOUND, or -DOS_E_INVALID_FORMAT for a file of another
// size.
int handover_read(HandoverAddress a, uint8_t (&block)[HANDOVER_BLOCK_SIZE]);
// Writes the block whole (a starter never sees half of one), and beside it the host directory
// of the current DOS directory, where the starter is to run what the block asks for.
int handover_write(HandoverAddress a, const uint8_t (&block)[HANDOVER_BLOCK_SIZE]);
// That directory, or "" when none was written.
std::string handover_directory(HandoverAddress a);
// Removes the block's files (the block, its directory and a half-written one) that are the
// user's own regular files; what someone else owns stays.
void handover_remove(HandoverAddress a);
