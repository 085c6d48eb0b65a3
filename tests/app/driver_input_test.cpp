// The driver reads its lines with a bound: an endless line costs nothing held, and is answered.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <sstream>
#include <streambuf>
#include <string>

#include "app/driver.h"

namespace {

// `length` bytes of one line, made as they are read, then the lines of `tail`.
class LongLine : public std::streambuf {
public:
    LongLine(std::size_t length, std::string tail) : left_(length), tail_(std::move(tail)) {}

protected:
    int_type underflow() override {
        if (left_ > 0) {
            const std::size_t n = std::min(left_, chunk_.size());
            left_ -= n;
            setg(chunk_.data(), chunk_.data(), chunk_.data() + n);
        } else if (!tailGiven_) {
            tailGiven_ = true;
            setg(tail_.data(), tail_.data(), tail_.data() + tail_.size());
        } else {
            return traits_type::eof();
        }
        return traits_type::to_int_type(*gptr());
    }

private:
    std::size_t left_;
    std::string tail_;
    std::string chunk_ = std::string(1 << 16, 'x');
    bool tailGiven_ = false;
};

long PeakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

TEST(DriverInput, AnEndlessLineIsRefusedWithoutBeingHeld) {
    long frames = 0;
    app::Driver driver([&] { ++frames; }, [] { return false; });
    constexpr std::size_t kLength = 160u << 20;
    LongLine in(kLength, "\n{\"cmd\":\"frames\",\"count\":3}\n{\"cmd\":\"quit\"}\n");
    std::istream input(&in);
    std::ostringstream out;
    const long before = PeakKilobytes();
    driver.Run(input, out);
    // Reading it whole would take the line's size at least; a bounded read takes its bound.
    EXPECT_LT(PeakKilobytes() - before, 64l << 10);
    EXPECT_EQ(out.str(),
              "{\"error\":\"line too "
              "long\",\"ok\":false}\n{\"cmd\":\"frames\",\"ok\":true}\n{\"cmd\":\"quit\",\"ok\":true}\n");
    EXPECT_EQ(frames, 3);
}

}  // namespace
