// What the Inflate decoder shows beyond its entry point (decoders.h): the choice of its
// decoding loops, so that tests can run the exact loops and the fast ones on the same input.
#pragma once

// True in the engine: InflateCodes and InflateStored take their fast paths wherever enough
// input is buffered and enough window room is left. False runs the byte-at-a-time paths
// alone. Both give the same output, results and reader position.
extern bool InflateFastPaths;
