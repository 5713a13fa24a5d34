#pragma once
// Ending a command that runs until it is stopped (Ctrl+C, SIGINT or
// SIGTERM) in order. Both signals are blocked before any connection is
// opened, so every thread the Firebird client library starts inherits the
// block: none is interrupted, and the library's own handlers (which shut its
// engine down and leave the process running) never run. The command takes
// the signals itself, synchronously, while it waits between rounds
// (sigtimedwait): no handler runs at all, it wakes at once, finishes what it
// is doing and closes its connections.
#include <csignal>

namespace tarvex::dev {

class FinPorSenal {
public:
    // Blocks SIGINT and SIGTERM in the calling thread (and in the threads it
    // starts from now on). Make it before opening any connection. They stay
    // blocked until the process ends, so a second Ctrl+C does not cut the
    // closing short.
    FinPorSenal();
    FinPorSenal(const FinPorSenal&) = delete;
    FinPorSenal& operator=(const FinPorSenal&) = delete;

    // Whether SIGINT or SIGTERM arrived (takes one that waits, without
    // waiting).
    bool pedido();
    // Waits up to `ms` milliseconds or until one of the signals arrives;
    // answers pedido().
    bool espera(int ms);

private:
    sigset_t m_senales;
    int m_senal = 0;
};

} // namespace tarvex::dev
