#include "wavtones.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

uint32_t le32(const unsigned char* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t{p[3]} << 24; }
uint16_t le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

struct Segment {
  int hz;
  double start, end;  // in samples
};

// A run of half cycles of one pitch: intervals first..last between edge points.
struct Run {
  int hz;
  size_t first, last;
};

// Edge points of one sounding stretch [a, b): a itself (a tone starts at the top of a cycle),
// every edge placed within its sample, and b.
std::vector<double> edge_points(std::span<const int16_t> s, size_t a, size_t b, double amp) {
  std::vector<double> pts{static_cast<double>(a)};
  int level = s[a] > 0 ? 1 : -1;
  for (size_t k = a + 1; k < b; ++k) {
    double v = s[k] / amp;
    if (level > 0 && v < 1) {
      pts.push_back(k + (1 + v) / 2);  // high for p of the sample, then low: mean 2p - 1
      level = -1;
    } else if (level < 0 && v > -1) {
      pts.push_back(k + (1 - v) / 2);  // low for p, then high: mean 1 - 2p
      level = 1;
    }
  }
  pts.push_back(static_cast<double>(b));
  return pts;
}

// Splits one sounding stretch into its tones.
void split_stretch(std::span<const int16_t> s, size_t a, size_t b, double amp, unsigned rate,
                   std::vector<Segment>& out) {
  std::vector<double> pts = edge_points(s, a, b, amp);
  size_t intervals = pts.size() - 1;
  // Whole half cycles give the pitch exactly; the last interval is cut by the stop.
  std::vector<int> pitch(intervals, 0);  // 0: the interval straddles a change of pitch
  for (size_t i = 0; i + 1 < intervals; ++i) {
    double hz = rate / (2 * (pts[i + 1] - pts[i]));
    long whole = std::lround(hz);
    // Rounding a sample to an integer moves an edge by up to 1/(4 amp) of a sample, which
    // grows with the pitch; a straddling interval lies between two pitches instead.
    double tolerance = std::max(0.05, 1.5 * hz * hz / (amp * rate));
    if (whole > 0 && std::fabs(hz - whole) <= tolerance) pitch[i] = static_cast<int>(whole);
  }
  // A straddling interval can come out whole by chance; a real pitch lasts longer than that.
  std::vector<Run> runs;
  for (size_t i = 0; i + 1 < intervals; ++i) {
    int hz = pitch[i];
    bool alone = (i == 0 || pitch[i - 1] != hz) && pitch[i + 1] != hz;
    if (hz == 0 || alone) continue;
    if (!runs.empty() && runs.back().hz == hz && runs.back().last + 1 == i)
      runs.back().last = i;
    else
      runs.push_back({hz, i, i});
  }
  if (runs.empty()) {
    out.push_back({-1, static_cast<double>(a), static_cast<double>(b)});
    return;
  }
  double start = pts[runs[0].first];
  if (runs[0].first > 0) out.push_back({-1, static_cast<double>(a), start});
  for (size_t r = 0; r + 1 < runs.size(); ++r) {
    const Run& r1 = runs[r];
    const Run& r2 = runs[r + 1];
    double p = pts[r1.last + 1], q = pts[r2.first];
    double halves = static_cast<double>(r2.first - r1.last - 1);
    if (r1.hz == r2.hz) {  // one odd interval inside a steady tone
      runs[r + 1].first = r1.first;
      continue;
    }
    // The change lies where the half cycles between p and q add up: f1 before it, f2 after.
    double f1 = r1.hz, f2 = r2.hz;
    double t = halves == 0 ? p : (halves * rate / 2 + p * f1 - q * f2) / (f1 - f2);
    if (t < p - 1e-6 || t > q + 1e-6) {  // more than one change in the gap
      out.push_back({r1.hz, start, p});
      out.push_back({-1, p, q});
      start = q;
    } else {
      out.push_back({r1.hz, start, t});
      start = t;
    }
  }
  out.push_back({runs.back().hz, start, static_cast<double>(b)});
}

}  // namespace

bool wav_read(const std::string& path, WavData& out, std::string& error) {
  std::ifstream f(path, std::ios::binary);
  if (!f) {
    error = "cannot open " + path;
    return false;
  }
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(f)), {});
  const unsigned char* h = bytes.data();
  if (bytes.size() < 44 || std::memcmp(h, "RIFF", 4) || std::memcmp(h + 8, "WAVE", 4) ||
      std::memcmp(h + 12, "fmt ", 4) || le32(h + 16) != 16 || std::memcmp(h + 36, "data", 4)) {
    error = "not the speaker's WAV layout";
    return false;
  }
  if (le16(h + 20) != 1 || le16(h + 22) != 1 || le16(h + 34) != 16) {
    error = "not 16-bit mono PCM";
    return false;
  }
  if (le32(h + 4) != bytes.size() - 8 || le32(h + 40) != bytes.size() - 44 || bytes.size() % 2) {
    error = "header sizes do not match the file";
    return false;
  }
  out.rate = le32(h + 24);
  out.samples.resize((bytes.size() - 44) / 2);
  for (size_t i = 0; i < out.samples.size(); ++i)
    out.samples[i] = static_cast<int16_t>(le16(h + 44 + 2 * i));
  return true;
}

std::vector<WavTone> wav_tones(std::span<const int16_t> s, unsigned rate) {
  double amp = 0;
  for (int16_t v : s) amp = std::max(amp, std::fabs(static_cast<double>(v)));
  std::vector<Segment> segs;
  // Silence is a run of zero samples; a single zero inside a tone is an edge at mid-sample.
  size_t i = 0, n = s.size();
  while (i < n) {
    size_t j = i;
    while (j < n && s[j] == 0) ++j;
    if (j > i && (j - i >= 2 || i == 0 || j == n)) {
      segs.push_back({0, static_cast<double>(i), static_cast<double>(j)});
      i = j;
      continue;
    }
    size_t b = j;
    while (b < n && !(s[b] == 0 && (b + 1 == n || s[b + 1] == 0))) ++b;
    split_stretch(s, i, b, amp, rate, segs);
    i = b;
  }
  std::vector<WavTone> tones;
  for (const Segment& g : segs) {
    double ms = (g.end - g.start) * 1000 / rate;
    if (!tones.empty() && tones.back().hz == g.hz)
      tones.back().ms += ms;
    else
      tones.push_back({g.hz, ms});
  }
  return tones;
}
