// The one UnzipState, alone in its source so that it can be built without a section per
// datum: MinGW's GCC stores every datum that has a section of its own as initialized data,
// zeros included, and the input block alone is 32 KiB of them. Built so, and made by a
// constructor of another source, it lies in uninitialized data and costs the executable
// nothing.
#include "unzip/state.h"

UnzipState Unzip;
