// Open descriptors (handles on Windows) of this process, for soaks that must
// leave none behind.
#pragma once

namespace kweave::test {

int openDescriptors();

// The count once the simulator has closed what it still held open (a half
// frame keeps its connection for a while); gives up after a few seconds.
int settledDescriptors(int expected);

// A whole number from the environment, or fallback when it is unset.
long envNumber(const char* name, long fallback);

}  // namespace kweave::test
