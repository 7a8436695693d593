// The two script commands that set up a wait mark, shared by every command
// that owns one: its frames, and where it is placed. Both read the whole
// parameter list.
#pragma once

namespace qor {

class CodeReader;
class TextWaitMark;

// Repeated ids: 0 the duration in ms of the frames that follow (500 until
// given), 1 an image resource index that adds a frame. The old frames go
// first, so an empty list only clears them.
void readWaitMarkFrames(CodeReader& reader, TextWaitMark& mark);

// 0 mode (0 absolute, 1 next to the text; any other leaves the placement),
// 1 x and 2 y of an absolute placement, 3 anchor (0..4, else 2),
// 4 alignment (0..3, else 0), 5 offset across and 6 along the lines.
void readWaitMarkPosition(CodeReader& reader, TextWaitMark& mark);

} // namespace qor
