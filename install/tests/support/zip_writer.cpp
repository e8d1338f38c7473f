#include "zip_writer.h"

#include <zlib.h>

namespace {

void put16(std::string& s, uint32_t v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>(v >> 8 & 0xFF);
}

void put32(std::string& s, uint32_t v) {
  put16(s, v & 0xFFFF);
  put16(s, v >> 16);
}

std::string deflate_raw(const std::string& data) {
  z_stream zs{};
  deflateInit2(&zs, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&zs, data.size()), '\0');
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  zs.avail_in = static_cast<uInt>(data.size());
  zs.next_out = reinterpret_cast<Bytef*>(out.data());
  zs.avail_out = static_cast<uInt>(out.size());
  deflate(&zs, Z_FINISH);
  out.resize(zs.total_out);
  deflateEnd(&zs);
  return out;
}

}  // namespace

TestZip make_zip(const std::vector<TestMember>& members, const std::string& archive_comment) {
  TestZip z;
  std::string central;
  for (const TestMember& m : members) {
    uint32_t crc = static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(m.data.data()), static_cast<uInt>(m.data.size())));
    if (m.wrong_crc) crc ^= 1;
    std::string packed = m.method == 8 ? deflate_raw(m.data) : m.data;
    uint16_t flags = m.descriptor ? 8 : 0;
    uint32_t offset = static_cast<uint32_t>(z.bytes.size());
    z.header_offsets.push_back(offset);
    z.compressed_sizes.push_back(static_cast<uint32_t>(packed.size()));
    std::string& s = z.bytes;
    put32(s, 0x04034B50);
    put16(s, 20);
    put16(s, flags);
    put16(s, m.method);
    put32(s, m.date_time);
    put32(s, m.descriptor ? 0 : crc);
    put32(s, m.descriptor ? 0 : static_cast<uint32_t>(packed.size()));
    put32(s, m.descriptor ? 0 : static_cast<uint32_t>(m.data.size()));
    put16(s, static_cast<uint32_t>(m.name.size()));
    put16(s, 0);
    s += m.name;
    z.data_offsets.push_back(static_cast<uint32_t>(s.size()));
    s += packed;
    if (m.descriptor) {
      put32(s, 0x08074B50);
      put32(s, crc);
      put32(s, static_cast<uint32_t>(packed.size()));
      put32(s, static_cast<uint32_t>(m.data.size()));
    }
    put32(central, 0x02014B50);
    put16(central, static_cast<uint32_t>(m.host) << 8 | 20);
    put16(central, 20);
    put16(central, flags);
    put16(central, m.method);
    put32(central, m.date_time);
    put32(central, crc);
    put32(central, static_cast<uint32_t>(packed.size()));
    put32(central, static_cast<uint32_t>(m.data.size()));
    put16(central, static_cast<uint32_t>(m.name.size()));
    put16(central, 0);
    put16(central, static_cast<uint32_t>(m.comment.size()));
    put16(central, 0);
    put16(central, 0);
    put32(central, m.external_attr);
    put32(central, offset);
    central += m.name;
    central += m.comment;
  }
  uint32_t dir_offset = static_cast<uint32_t>(z.bytes.size());
  z.bytes += central;
  put32(z.bytes, 0x06054B50);
  put16(z.bytes, 0);
  put16(z.bytes, 0);
  put16(z.bytes, static_cast<uint32_t>(members.size()));
  put16(z.bytes, static_cast<uint32_t>(members.size()));
  put32(z.bytes, static_cast<uint32_t>(central.size()));
  put32(z.bytes, dir_offset);
  put16(z.bytes, static_cast<uint32_t>(archive_comment.size()));
  z.bytes += archive_comment;
  return z;
}
