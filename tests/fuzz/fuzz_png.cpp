// libFuzzer target: the PNG reader on arbitrary bytes, through libpng, the
// grey-level and reduced palettes, the gathering at placed size and the
// row placement, to the screen.
#include "imagefiles/png.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::string name = fuzz_file(data, size, ".png");
    load_png(name.c_str());
    fuzz_settle();
    return 0;
}
