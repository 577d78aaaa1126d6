#pragma once

// Symbols of the runtime library that hosts and the driver module share.
#define TARN_API __attribute__((visibility("default")))
