// What the page's module exports to its script: plain C functions over
// numbers and pointers into its memory.
#pragma once

#define KESTRUM_WEB_EXPORT(name) __attribute__((export_name(name)))
