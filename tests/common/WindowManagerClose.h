// The window manager's close of a window, as its close button, a pager or a
// task bar asks it: the request goes to the window manager (on a real X
// server), which asks the window.
#pragma once

#include <QGuiApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>

#include <xcb/xcb.h>

inline void WindowManagerClose(const QWidget* Window)
{
    auto* X11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    ASSERT_TRUE(X11);
    xcb_connection_t* Connection = X11->connection();
    static constexpr char Name[] = "_NET_CLOSE_WINDOW";
    xcb_intern_atom_reply_t* Atom =
        xcb_intern_atom_reply(Connection, xcb_intern_atom(Connection, 0, sizeof Name - 1, Name), nullptr);
    ASSERT_TRUE(Atom);
    xcb_client_message_event_t Event{};
    Event.response_type = XCB_CLIENT_MESSAGE;
    Event.format = 32;
    Event.window = xcb_window_t(Window->winId());
    Event.type = Atom->atom;
    std::free(Atom);
    Event.data.data32[0] = XCB_CURRENT_TIME;
    // From a pager or task bar: the window manager does as asked.
    Event.data.data32[1] = 2;
    const xcb_window_t Root = xcb_setup_roots_iterator(xcb_get_setup(Connection)).data->root;
    xcb_send_event(Connection, 0, Root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&Event));
    xcb_flush(Connection);
}
