// The print service's client library (libcups), loaded when the printer is
// first asked for rather than with the reader: it brings some thirty
// libraries of its own (TLS, Kerberos, ...) that loading would cost every
// start, for a feature used only when printing. Only the functions the
// printer calls are looked up; the types and constants come from the
// library's headers.
#pragma once

#include <cups/cups.h>

struct CupsLibrary {
    decltype(&cupsSetPasswordCB2) set_password_cb2;
    decltype(&cupsServer) server;
    decltype(&ippPort) port;
    decltype(&cupsEncryption) encryption;
    decltype(&httpConnect2) connect2;
    decltype(&httpSetTimeout) set_timeout;
    decltype(&httpFlushWrite) flush_write;
    decltype(&httpClose) close;
    decltype(&cupsGetOption) get_option;
    decltype(&cupsGetNamedDest) get_named_dest;
    decltype(&cupsFreeDests) free_dests;
    decltype(&cupsCreateJob) create_job;
    decltype(&cupsStartDocument) start_document;
    decltype(&cupsWriteRequestData) write_request_data;
    decltype(&cupsFinishDocument) finish_document;
    decltype(&cupsCancelJob2) cancel_job2;
};

// The library's functions, loaded at the first call; nullptr when the
// library or one of its functions cannot be found, then and at every later
// call.
const CupsLibrary* cups_library();
// For tests: the file the next call loads (nullptr: the usual one), as if
// nothing had been loaded so far.
void cups_library_use(const char* path);
