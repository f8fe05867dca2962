// The program's version: what --version prints, the closing box shows and
// the manual page carries (the build reads it from here).
#pragma once

#define VESPERIX_VERSION "2.3"
