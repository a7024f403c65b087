# shellcheck shell=bash
# The main window's numbers as its stored layout gives them (in client
# pixels at 96 dpi), read from the layout itself, for the window tests and
# bench/run. Sourced.

LAYOUT_FILE=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/resources/data/TForm1.layout

# layout_value OBJECT PROPERTY: a number of the layout, such as Image1's Left.
layout_value() {
    local value
    value=$(awk -v object="$1" -v property="$2" '
        $1 == "object" { current = $2; sub(":$", "", current) }
        current == object && $1 == property && $2 == "=" { print $3; exit }
    ' "$LAYOUT_FILE")
    [[ -n $value ]] || { echo "the layout gives $1 no $2" >&2; return 1; }
    echo "$value"
}

# The window's client size, and a control's bounds, as WxH and WxH+X+Y.
CLIENT_SIZE=$(layout_value Form1 ClientWidth)x$(layout_value Form1 ClientHeight)
layout_bounds() {
    echo "$(layout_value "$1" Width)x$(layout_value "$1" Height)+$(layout_value "$1" Left)+$(layout_value "$1" Top)"
}
BUTTON=$(layout_bounds Button1)
PICTURE_AREA=$(layout_bounds Image1)
# The same as the timing tools take them: X,Y,W,H and X,Y.
read -r _w _h _x _y <<<"${BUTTON//[x+]/ }"
BUTTON_RECT=$_x,$_y,$_w,$_h
BUTTON_CENTRE=($((_x + _w / 2)) $((_y + _h / 2)))
read -r _w _h PICTURE_LEFT PICTURE_TOP <<<"${PICTURE_AREA//[x+]/ }"
unset _w _h _x _y
