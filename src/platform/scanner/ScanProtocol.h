// The messages between the program and its scanner helper (mervalo-scanner),
// which runs the SANE backends in a process of its own: a backend that stops
// its reading thread wherever it stands can only leave a lock held in the
// helper, which the program ends and starts again.
//
// A message is its payload's length (4 bytes, little-endian), its type (one
// byte) and the payload. Numbers in payloads are 4-byte little-endian
// integers, texts a length and their bytes. No Qt here: the helper is built
// from plain C++ and SANE.
//
// The program asks, the helper answers:
//   (helper starts)     -> Ready(status of sane_init)
//   ListDevices         -> Devices(count, then name, vendor, model of each)
//   Open(device name)   -> Opened(status[, dpi in thousandths, has params, params])
//   Start               -> Frame(status[, params]); after a good Frame the
//                          helper sends Data blocks and FrameEnd(status)
//   Close               -> Closed
//   Cancel              -> the helper stops the device and ends at once
// Closing the connection ends the helper too.
#pragma once
#include <sys/socket.h>
#include <sys/types.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <unistd.h>

namespace ScanProtocol {

enum TType : char {
    // program to helper
    ListDevices = 'L',
    Open = 'O',
    Start = 'S',
    Close = 'Z',
    Cancel = 'X',
    // helper to program
    Ready = 'r',
    Devices = 'l',
    Opened = 'o',
    Frame = 'f',
    Data = 'd',
    FrameEnd = 'e',
    Closed = 'z',
};

// Bounds of what either side accepts: a message's payload, a data block, a
// text (device names and makers), the number of devices listed.
constexpr uint32_t MaxPayload = 1u << 20;
constexpr uint32_t MaxBlock = 128 * 1024;
constexpr uint32_t MaxText = 4096;
constexpr uint32_t MaxDevices = 1024;
constexpr uint32_t HeaderSize = 5;

// A frame's parameters as the device gives them.
struct TParams
{
    int32_t Format = 0;
    int32_t LastFrame = 0;
    int32_t BytesPerLine = 0;
    int32_t PixelsPerLine = 0;
    int32_t Lines = 0;
    int32_t Depth = 0;
};

// A 4-byte little-endian number written to At, and read from At.
inline void PutUint32(char* At, uint32_t Value)
{
    for (int i = 0; i < 4; ++i)
        At[i] = char((Value >> (8 * i)) & 0xff);
}

inline uint32_t GetUint32(const char* At)
{
    const auto* b = reinterpret_cast<const unsigned char*>(At);
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

// Builds a payload.
class TWriter
{
public:
    TWriter& Int(int32_t Value)
    {
        char bytes[4];
        PutUint32(bytes, uint32_t(Value));
        FBytes.append(bytes, 4);
        return *this;
    }
    TWriter& Text(const char* Value)
    {
        const size_t n = Value ? std::min<size_t>(std::strlen(Value), MaxText) : 0;
        Int(int32_t(n));
        FBytes.append(Value ? Value : "", n);
        return *this;
    }
    TWriter& Params(const TParams& P)
    {
        return Int(P.Format).Int(P.LastFrame).Int(P.BytesPerLine).Int(P.PixelsPerLine).Int(P.Lines).Int(P.Depth);
    }
    const std::string& Bytes() const { return FBytes; }

private:
    std::string FBytes;
};

// Reads a payload; every read fails once the payload is short.
class TReader
{
public:
    TReader(const char* Bytes, size_t Size) : FAt(Bytes), FLeft(Size) {}
    bool Int(int32_t& Value)
    {
        if (FLeft < 4)
            return false;
        Value = int32_t(GetUint32(FAt));
        FAt += 4;
        FLeft -= 4;
        return true;
    }
    bool Text(std::string& Value)
    {
        int32_t n = 0;
        if (!Int(n) || n < 0 || uint32_t(n) > MaxText || size_t(n) > FLeft)
            return false;
        Value.assign(FAt, size_t(n));
        FAt += n;
        FLeft -= size_t(n);
        return true;
    }
    bool Params(TParams& P)
    {
        return Int(P.Format) && Int(P.LastFrame) && Int(P.BytesPerLine) && Int(P.PixelsPerLine) && Int(P.Lines)
               && Int(P.Depth);
    }
    bool AtEnd() const { return FLeft == 0; }

private:
    const char* FAt;
    size_t FLeft;
};

// Writes all of Size bytes to the socket Fd; false when the other side has
// gone. Never raises SIGPIPE.
inline bool WriteAll(int Fd, const char* Bytes, size_t Size)
{
    while (Size > 0) {
        const ssize_t n = ::send(Fd, Bytes, Size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        Bytes += n;
        Size -= size_t(n);
    }
    return true;
}

// Reads exactly Size bytes from Fd; false at its end.
inline bool ReadAll(int Fd, char* At, size_t Size)
{
    while (Size > 0) {
        const ssize_t n = ::read(Fd, At, Size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        At += n;
        Size -= size_t(n);
    }
    return true;
}

// Sends one message of that type and payload.
inline bool Send(int Fd, TType Type, const char* Payload, size_t Size)
{
    if (Size > MaxPayload)
        return false;
    char header[HeaderSize];
    PutUint32(header, uint32_t(Size));
    header[4] = char(Type);
    return WriteAll(Fd, header, HeaderSize) && WriteAll(Fd, Payload, Size);
}

inline bool Send(int Fd, TType Type, const TWriter& Payload = TWriter())
{
    return Send(Fd, Type, Payload.Bytes().data(), Payload.Bytes().size());
}

// The payload's length from a message's header; beyond MaxPayload the
// stream is broken.
inline uint32_t PayloadSize(const char* Header)
{
    return GetUint32(Header);
}

} // namespace ScanProtocol
