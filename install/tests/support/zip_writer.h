// Builds small ZIP archives in memory (stored, or deflated with zlib) for the tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TestMember {
  std::string name = "";
  std::string data = "";
  int method = 0;                 // 0 stored or 8 deflated
  bool descriptor = false;        // sizes and CRC after the data (flag bit 3), with signature
  uint32_t date_time = 0x5A8B6000;  // 2025-04-11 12:00:00
  uint8_t host = 0;               // 0 MS-DOS, 3 Unix
  uint32_t external_attr = 0x20;
  std::string comment = "";
  bool wrong_crc = false;         // every CRC field written off by one bit
};

struct TestZip {
  std::string bytes;
  std::vector<uint32_t> header_offsets;
  std::vector<uint32_t> data_offsets;
  std::vector<uint32_t> compressed_sizes;
};

TestZip make_zip(const std::vector<TestMember>& members, const std::string& archive_comment = "");
