// A scanner helper of the tests' own that speaks the helper's messages
// (platform/scanner/ScanProtocol.h) for one device and then goes wrong in
// the way MV_FAKE_SCANNER names, once a scan has started:
//   garbage      a message longer than any the program accepts
//   block        a data block larger than a block may be
//   dies         ends in the middle of the frame
//   wrong        answers the start with another message
//   short        a frame whose parameters are cut short
//   huge         a frame 100,000 pixels wide
//   hangs        stops answering in the middle of the frame
#include "platform/scanner/ScanProtocol.h"

#include <sane/sane.h>

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

namespace SP = ScanProtocol;

void Data(size_t Size)
{
    const std::vector<char> block(Size, char(0x80));
    SP::Send(1, SP::Data, block.data(), block.size());
}

} // namespace

int main()
{
    const char* given = std::getenv("MV_FAKE_SCANNER");
    const std::string mode = given ? given : "";
    const SP::TParams frame{SANE_FRAME_RGB, 1, 300, 100, 100, 8};
    SP::Send(1, SP::Ready, SP::TWriter().Int(SANE_STATUS_GOOD));
    char header[SP::HeaderSize];
    while (SP::ReadAll(0, header, sizeof header)) {
        std::string payload(SP::PayloadSize(header), '\0');
        if (!SP::ReadAll(0, payload.data(), payload.size()))
            break;
        switch (header[4]) {
        case SP::ListDevices:
            SP::Send(1, SP::Devices, SP::TWriter().Int(1).Text("fake:0").Text("Fake").Text("Scanner"));
            break;
        case SP::Open:
            SP::Send(1, SP::Opened, SP::TWriter().Int(SANE_STATUS_GOOD).Int(75000).Int(0).Params(SP::TParams()));
            break;
        case SP::Start:
            if (mode == "wrong") {
                SP::Send(1, SP::Devices, SP::TWriter().Int(0));
                break;
            }
            if (mode == "short") {
                SP::Send(1, SP::Frame, SP::TWriter().Int(SANE_STATUS_GOOD).Int(SANE_FRAME_RGB).Int(1));
                break;
            }
            if (mode == "huge") {
                SP::TParams wide = frame;
                wide.PixelsPerLine = 100000;
                wide.BytesPerLine = 300000;
                SP::Send(1, SP::Frame, SP::TWriter().Int(SANE_STATUS_GOOD).Params(wide));
                break;
            }
            SP::Send(1, SP::Frame, SP::TWriter().Int(SANE_STATUS_GOOD).Params(frame));
            Data(3000);
            if (mode == "garbage") {
                const char broken[SP::HeaderSize + 4] = {char(0xf0), char(0xff), char(0xff), char(0xff), SP::Data};
                SP::WriteAll(1, broken, sizeof broken);
            } else if (mode == "block") {
                Data(SP::MaxBlock + 1);
            } else if (mode == "dies") {
                _exit(3);
            } else if (mode == "hangs") {
                for (;;)
                    pause();
            } else {
                Data(27000);
                SP::Send(1, SP::FrameEnd, SP::TWriter().Int(SANE_STATUS_GOOD));
            }
            break;
        case SP::Close:
            SP::Send(1, SP::Closed);
            break;
        default:
            _exit(0);
        }
    }
    _exit(0);
}
