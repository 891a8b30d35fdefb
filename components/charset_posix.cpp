/*
 * Implements the charset converter on top of iconv, with one descriptor owned by each converter
 * object and closed with it.
 */
#include <iconv.h>

#include <cerrno>

#include "components/charset.h"

namespace quorvex {

namespace {

class CIconvConverter final : public ICharsetConverter {
 public:
  explicit CIconvConverter(iconv_t cd) : cd_(cd) {}
  ~CIconvConverter() override { iconv_close(cd_); }
  // A copy would close the same descriptor a second time.
  CIconvConverter(const CIconvConverter&) = delete;
  CIconvConverter& operator=(const CIconvConverter&) = delete;

  Stop Convert(std::string_view& in, std::string& out) override {
    char buffer[16384];
    while (!in.empty()) {
      char* src = const_cast<char*>(in.data());
      size_t srcLeft = in.size();
      char* dst = buffer;
      size_t dstLeft = sizeof buffer;
      const size_t rc = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
      out.append(buffer, static_cast<size_t>(dst - buffer));
      in.remove_prefix(in.size() - srcLeft);
      // E2BIG only means that the buffer is full, so the loop goes on with it emptied: 20000 ASCII
      // letters into UTF-16LE make 40000 bytes and take three rounds.
      if (rc != static_cast<size_t>(-1) || errno == E2BIG) continue;
      return errno == EINVAL ? Stop::Incomplete : Stop::Invalid;
    }
    return Stop::Done;
  }

  void Reset() override { iconv(cd_, nullptr, nullptr, nullptr, nullptr); }

 private:
  iconv_t cd_;
};

}  // namespace

std::unique_ptr<ICharsetConverter> OpenCharsetConverter(const std::string& to, const std::string& from) {
  iconv_t cd = iconv_open(to.c_str(), from.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return nullptr;
  return std::make_unique<CIconvConverter>(cd);
}

}  // namespace quorvex
