// libFuzzer target: the PCX reader on arbitrary bytes, through the image
// information window and the row placement, to the screen.
#include "imagefiles/pcx.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::string name = fuzz_file(data, size, ".pcx");
    load_pcx(name.c_str());
    fuzz_settle();
    return 0;
}
