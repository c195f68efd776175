// A bounded cursor over a reply payload: every read either takes bytes that
// are there or fails and leaves the cursor where it was, so a short reply can
// never make a decoder read past its buffer.
#pragma once

#include <cstdint>
#include <cstring>

namespace kweave {

class ReplyReader {
public:
    ReplyReader(const uint8_t* bytes, int length)
        : bytes_(bytes), length_(bytes != nullptr && length > 0 ? length : 0) {}

    int remaining() const { return length_ - position_; }

    bool seek(int position) {
        if (position < 0 || position > length_) return false;
        position_ = position;
        return true;
    }
    bool skip(int count) { return count >= 0 && count <= remaining() && seek(position_ + count); }

    bool fetch8(uint8_t* out) {
        if (remaining() < 1) return false;
        *out = bytes_[position_++];
        return true;
    }
    bool fetchBe16(uint16_t* out) {
        if (remaining() < 2) return false;
        *out = static_cast<uint16_t>((bytes_[position_] << 8) | bytes_[position_ + 1]);
        position_ += 2;
        return true;
    }
    bool fetchBe32(uint32_t* out) {
        if (remaining() < 4) return false;
        const uint8_t* b = bytes_ + position_;
        *out = (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | uint32_t{b[3]};
        position_ += 4;
        return true;
    }
    bool fetchBytes(uint8_t* out, int count) {
        if (count < 0 || remaining() < count) return false;
        if (count > 0) std::memcpy(out, bytes_ + position_, static_cast<size_t>(count));
        position_ += count;
        return true;
    }
    // A view of the next count bytes without copying them.
    bool fetchView(const uint8_t** out, int count) {
        if (count < 0 || remaining() < count) return false;
        *out = bytes_ + position_;
        position_ += count;
        return true;
    }

private:
    const uint8_t* bytes_;
    int length_;
    int position_ = 0;
};

}  // namespace kweave
