// Where a byte of a BASIC line stands: at the start of a statement (where a statement keyword
// can be), inside a string, or in the text of a REM. A decoder feeds it the body bytes in order
// (not the five bytes of a hidden number) and asks before each one.
#pragma once

#include "engine/Tokens.h"

namespace listorama {

// The codes that shape a line on one machine.
struct LineSyntax {
  int quote;  // opens and closes a string
  int rem;    // REM: the rest of the line is text
  int then;   // THEN: a statement follows
  int colon;  // ':' between statements; -1 where there is none (ZX81)
  int space;
  int defFn;             // DEF FN, whose parameters the ROM follows with a slot; -1 for none
  bool controlCodes;     // codes below 32 are controls; INK..OVER take one parameter
                         // byte, AT and TAB two (Spectrum)
  int elseCode = -1;     // a dialect's ELSE, outside strings: a statement follows
  int commandLead = -1;  // a dialect's command, at a statement start, that a command follows
  int comment = -1;      // at a statement start, the rest of the line is text (NextBASIC's ;)
};
inline constexpr LineSyntax kSpectrumSyntax{kQuote, kRem, kThen, kColon, ' ', kDefFn, true};
inline constexpr LineSyntax kZx81Syntax{kZx81Quote, kZx81Rem, kZx81Then, -1, 0, -1, false};

class LineContext {
 public:
  void StartLine(const LineSyntax& syntax);
  // Where the next byte fed stands.
  bool AtStatementStart() const { return statementStart_ && !InText(); }
  bool InText() const { return inString_ || inRem_; }
  // Inside the parentheses of a DEF FN's parameters, where the ROM keeps a five-byte slot
  // after each name for the argument of a call.
  bool InDefFnParameters() const { return defFn_ == DefFn::Parameters; }
  void Feed(int b);

 private:
  LineSyntax syntax_ = kSpectrumSyntax;
  bool statementStart_ = true;
  bool inString_ = false;
  bool inRem_ = false;
  int parameters_ = 0;  // parameter bytes of a control code still to come
  enum class DefFn : unsigned char { None, Name, Parameters } defFn_ = DefFn::None;
};

}  // namespace listorama
