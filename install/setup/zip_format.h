// Byte layout of the ZIP records the walker and the extraction read.
#pragma once

#include <cstddef>
#include <cstdint>

inline uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
inline uint32_t le32(const uint8_t* p) { return le16(p) | static_cast<uint32_t>(le16(p + 2)) << 16; }

inline constexpr uint32_t sig_local = 0x04034B50;       // "PK" 3 4
inline constexpr uint32_t sig_central = 0x02014B50;     // "PK" 1 2
inline constexpr uint32_t sig_end = 0x06054B50;         // "PK" 5 6
inline constexpr uint32_t sig_descriptor = 0x08074B50;  // "PK" 7 8

// Local header: 30 bytes, then the name and the extra field.
namespace local {
inline constexpr size_t size = 30;
inline constexpr size_t flags = 6, method = 8, date_time = 10, crc = 14, compressed = 18,
                        uncompressed = 22, name_len = 26, extra_len = 28;
}  // namespace local

// Central directory header: 46 bytes, then the name, the extra field and the comment.
namespace central {
inline constexpr size_t size = 46;
inline constexpr size_t host = 5, flags = 8, method = 10, date_time = 12, crc = 16,
                        compressed = 20, uncompressed = 24, name_len = 28, extra_len = 30,
                        comment_len = 32, external_attr = 38, header_offset = 42;
}  // namespace central

// End of central directory record: 22 bytes, then the archive comment.
namespace end_record {
inline constexpr size_t size = 22;
inline constexpr size_t dir_offset = 16;
}  // namespace end_record

// General purpose flags.
inline constexpr uint16_t flag_encrypted = 0x0001;
inline constexpr uint16_t flag_8k_dict = 0x0002;   // implode
inline constexpr uint16_t flag_3_trees = 0x0004;   // implode
inline constexpr uint16_t flag_descriptor = 0x0008;
