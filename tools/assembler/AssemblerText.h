// The scenario assembler's text form, one statement a line:
//
//   version 100000
//   option KEY 640            option KEY "text"
//   int NAME [system]         bool NAME [system]      string NAME [system]
//   function NAME int:a string:b
//   runtime FILE
//   explanation NAME 12
//   resource NAME TYPE FORMAT FILE [ENTRY]
//   label NAME [local]
//   text "..."
//   command NUMBER [ID=[EXPR] ...]
//   end
//
// EXPR is postfix, tokens separated by spaces: integers (with :1, :2 or :4
// to force the width), "strings", i:N b:N s:N (static variables),
// li:N ls:N (frame slots), @label, r:NAME (the index of a resource declared
// above), and operators by name (+ == += x++ ...).
// Quoted text is UTF-8 and is stored in code page 932; "#" starts a comment.
#pragma once

#include "tools/assembler/ScenarioBuilder.h"

#include <string>

namespace velto::tools {

// Fills `builder` from the text; false with a message naming the line when
// the text is malformed.
bool assembleText(const std::string& text, ScenarioBuilder& builder, std::string* error);

} // namespace velto::tools
