# The headless script both image-file benches run: at 1024x768 the
# interface sits in the upper left 640x400, laid out as at 640x480: File,
# Open..., the item, the picker's first file, CONTINUE, the menus away, then
# File, Save..., the item, a name.
open_and_save_script() {   # $1: open item "x y", $2: save item "x y", $3: saved name
    cat <<SCRIPT
click 30 20
click 40 70
click $1
click 324 55
click 271 295
click 5 300 right
click 5 300 right
click 5 300 right
click 5 300 right
click 30 20
click 40 54
click $2
type $3
key ENTER
SCRIPT
}
