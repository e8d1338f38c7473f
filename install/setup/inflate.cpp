// Deflate (method 8) through zlib's raw inflate.
#include <zlib.h>

#include "zip_codec.h"

int zip_inflate(ZipInput& in, ZipOutput& out, uint64_t size, bool size_known, uint64_t& consumed) {
  z_stream zs{};
  if (inflateInit2(&zs, -MAX_WBITS) != Z_OK) return ZIP_CORRUPT;
  int result = ZIP_CORRUPT;
  for (;;) {
    if (zs.avail_in == 0) {
      int n = in.fill();
      if (n < 0) {
        result = -n;
        break;
      }
      if (n == 0) break;  // the data ended before the stream did
      zs.next_in = in.block.data();
      zs.avail_in = static_cast<uInt>(n);
    }
    zs.next_out = out.window.data() + out.pos;
    zs.avail_out = static_cast<uInt>(ZipOutput::window_size - out.pos);
    uInt before = zs.avail_out;
    int z = inflate(&zs, Z_NO_FLUSH);
    out.produced(before - zs.avail_out);
    if (out.failed) {
      result = ZIP_WRITE;
      break;
    }
    if (size_known && out.total > size) break;  // more data than the header says: corrupt
    if (z == Z_STREAM_END) {
      result = ZIP_OK;
      break;
    }
    if (z != Z_OK && !(z == Z_BUF_ERROR && zs.avail_in == 0)) break;
  }
  consumed = zs.total_in;
  inflateEnd(&zs);
  return result;
}
