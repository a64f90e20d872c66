// Which keys the system reads now, as it last said (kbd_reads in
// platform.h), for the backends whose host has uses of its own for keys.
// No part of the system includes this header.
#pragma once

// 1 when the system reads the ordinary key of that code (0..255) now.
int keys_read_ordinary(int code);
// 1 when it reads the extended key of that scan code (0..255) now.
int keys_read_extended(int scan);
// 1 while it reads any key at all ("press any key").
int keys_read_any();
// Counts every change of the keys read.
unsigned keys_read_changes();
// No key read, as before the system first waits for one.
void keys_read_reset();
