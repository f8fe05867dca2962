// libFuzzer target: the JPEG reader on arbitrary bytes, through
// libjpeg-turbo, the EXIF orientation, the DCT scaling, the colour
// reduction and the row placement, to the screen.
#include "imagefiles/jpeg.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::string name = fuzz_file(data, size, ".jpeg");
    load_jpeg(name.c_str());
    fuzz_settle();
    return 0;
}
