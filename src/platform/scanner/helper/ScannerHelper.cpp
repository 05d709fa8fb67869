// mervalo-scanner: runs the SANE backends for the program in a process of
// their own and answers its requests on standard input and output
// (platform/scanner/ScanProtocol.h). Many backends read a scan in a thread of
// their own and stop that thread by an asynchronous cancellation wherever it
// stands; one stopped inside the C library or the loader leaves a lock held
// for ever. Here that can only stop this process, which the program ends
// and starts again; so a scan that is broken off ends this process too.
#include "platform/scanner/ScanProtocol.h"

#include <sane/sane.h>
#include <sane/saneopts.h>

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

namespace SP = ScanProtocol;

constexpr int In = 0;
constexpr int Out = 1;

// The program's next request; false when it has closed the connection or
// sent something that is no request.
bool Receive(SP::TType& Type, std::string& Payload)
{
    char header[SP::HeaderSize];
    if (!SP::ReadAll(In, header, sizeof header))
        return false;
    const uint32_t size = SP::PayloadSize(header);
    if (size > SP::MaxText)
        return false;
    Type = SP::TType(header[4]);
    Payload.resize(size);
    return SP::ReadAll(In, Payload.data(), size);
}

// Sends an answer; a program that has gone ends the helper.
void Answer(SP::TType Type, const SP::TWriter& Payload = SP::TWriter())
{
    if (!SP::Send(Out, Type, Payload))
        _exit(0);
}

SP::TParams ParamsOf(const SANE_Parameters& P)
{
    return SP::TParams{int32_t(P.format), P.last_frame ? 1 : 0, P.bytes_per_line, P.pixels_per_line, P.lines, P.depth};
}

// The scan resolution of an open device in dots per inch; 0 when it has no
// such option.
double Resolution(SANE_Handle Handle)
{
    for (SANE_Int n = 1;; ++n) {
        const SANE_Option_Descriptor* d = sane_get_option_descriptor(Handle, n);
        if (!d)
            return 0;
        if (!d->name || std::strcmp(d->name, SANE_NAME_SCAN_RESOLUTION) != 0 || d->size < SANE_Int(sizeof(SANE_Word)))
            continue;
        std::vector<SANE_Word> value(size_t(d->size) / sizeof(SANE_Word) + 1, 0);
        if (sane_control_option(Handle, n, SANE_ACTION_GET_VALUE, value.data(), nullptr) != SANE_STATUS_GOOD)
            return 0;
        if (d->type == SANE_TYPE_FIXED)
            return SANE_UNFIX(value[0]);
        if (d->type == SANE_TYPE_INT)
            return value[0];
        return 0;
    }
}

// Stops the device's scan and ends the helper without the C library's
// exit handlers: a reading thread stopped just now may have left a lock
// held that they would wait for.
[[noreturn]] void Abort(SANE_Handle Device)
{
    if (Device)
        sane_cancel(Device);
    _exit(0);
}

// Sends the data of the frame just started, then its end. A request from
// the program in the middle of a frame breaks it off.
void SendFrame(SANE_Handle Device)
{
    SANE_Int fd = -1;
    const bool waitable = sane_set_io_mode(Device, SANE_TRUE) == SANE_STATUS_GOOD
                          && sane_get_select_fd(Device, &fd) == SANE_STATUS_GOOD && fd >= 0;
    if (!waitable)
        sane_set_io_mode(Device, SANE_FALSE);
    std::vector<SANE_Byte> buffer(SP::MaxBlock);
    for (;;) {
        pollfd ready[2] = {{In, POLLIN, 0}, {fd, POLLIN, 0}};
        if (poll(ready, waitable ? 2 : 1, waitable ? -1 : 0) < 0 && errno != EINTR)
            Abort(Device);
        if (ready[0].revents)
            Abort(Device);
        if (waitable && !ready[1].revents)
            continue;
        SANE_Int length = 0;
        const SANE_Status s = sane_read(Device, buffer.data(), SANE_Int(buffer.size()), &length);
        if (s == SANE_STATUS_EOF) {
            Answer(SP::FrameEnd, SP::TWriter().Int(SANE_STATUS_GOOD));
            return;
        }
        if (s != SANE_STATUS_GOOD) {
            Answer(SP::FrameEnd, SP::TWriter().Int(s));
            return;
        }
        if (length > 0 && !SP::Send(Out, SP::Data, reinterpret_cast<const char*>(buffer.data()),
                                    std::min<size_t>(size_t(length), buffer.size())))
            _exit(0);
    }
}

} // namespace

int main()
{
    // The helper goes with the program, however that ends.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    SANE_Int version = 0;
    const SANE_Status started = sane_init(&version, nullptr);
    Answer(SP::Ready, SP::TWriter().Int(started));
    if (started != SANE_STATUS_GOOD)
        _exit(0);

    SANE_Handle device = nullptr;
    SP::TType type;
    std::string payload;
    while (Receive(type, payload)) {
        switch (type) {
        case SP::ListDevices: {
            const SANE_Device** devices = nullptr;
            SP::TWriter list;
            int32_t count = 0;
            if (sane_get_devices(&devices, SANE_FALSE) == SANE_STATUS_GOOD && devices)
                while (devices[count] && uint32_t(count) < SP::MaxDevices)
                    ++count;
            list.Int(count);
            for (int32_t i = 0; i < count; ++i)
                list.Text(devices[i]->name).Text(devices[i]->vendor).Text(devices[i]->model);
            Answer(SP::Devices, list);
            break;
        }
        case SP::Open: {
            if (device) {
                sane_close(device);
                device = nullptr;
            }
            SANE_Status s = sane_open(payload.c_str(), &device);
            if (s == SANE_STATUS_INVAL) {
                // Some backends know their devices only once they were looked for.
                const SANE_Device** devices = nullptr;
                sane_get_devices(&devices, SANE_FALSE);
                s = sane_open(payload.c_str(), &device);
            }
            SP::TWriter opened;
            opened.Int(s);
            if (s != SANE_STATUS_GOOD) {
                device = nullptr;
            } else {
                opened.Int(int32_t(std::lround(Resolution(device) * 1000)));
                SANE_Parameters p;
                const bool known = sane_get_parameters(device, &p) == SANE_STATUS_GOOD;
                opened.Int(known ? 1 : 0).Params(known ? ParamsOf(p) : SP::TParams());
            }
            Answer(SP::Opened, opened);
            break;
        }
        case SP::Start: {
            SANE_Status s = device ? sane_start(device) : SANE_STATUS_INVAL;
            SANE_Parameters p;
            if (s == SANE_STATUS_GOOD)
                s = sane_get_parameters(device, &p);
            SP::TWriter frame;
            frame.Int(s);
            if (s == SANE_STATUS_GOOD)
                frame.Params(ParamsOf(p));
            Answer(SP::Frame, frame);
            if (s == SANE_STATUS_GOOD)
                SendFrame(device);
            break;
        }
        case SP::Close:
            if (device) {
                sane_cancel(device);
                sane_close(device);
                device = nullptr;
            }
            Answer(SP::Closed);
            break;
        default: // Cancel, or anything else
            Abort(device);
        }
    }
    // The program has closed the connection.
    if (device)
        Abort(device);
    sane_exit();
    _exit(0);
}
