// libFuzzer target: the GIF reader on arbitrary bytes, through giflib, the
// palette handling, several images and the row placement, to the screen.
#include "imagefiles/gif.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::string name = fuzz_file(data, size, ".gif");
    load_gif(name.c_str());
    fuzz_settle();
    return 0;
}
