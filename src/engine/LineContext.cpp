#include "engine/LineContext.h"

namespace listorama {

void LineContext::StartLine(const LineSyntax& syntax) {
  syntax_ = syntax;
  statementStart_ = true;
  inString_ = inRem_ = false;
  parameters_ = 0;
  defFn_ = DefFn::None;
}

void LineContext::Feed(int b) {
  // Parameters stand where they are, inside a string too, and may be any byte (AT 34 is '"').
  if (parameters_ > 0) {
    --parameters_;
    return;
  }
  if (inRem_) return;
  if (syntax_.controlCodes && b >= 16 && b <= 23) {
    parameters_ = b >= 22 ? 2 : 1;
    return;
  }
  if (b == syntax_.quote) {
    inString_ = !inString_;
    statementStart_ = false;
    return;
  }
  if (inString_) return;
  if (b == syntax_.defFn && statementStart_)
    defFn_ = DefFn::Name;
  else if (defFn_ == DefFn::Name && b == '(')
    defFn_ = DefFn::Parameters;
  else if (defFn_ != DefFn::None && (b == ')' || b == '=' || b == syntax_.colon))
    defFn_ = DefFn::None;
  if (b == syntax_.rem || (b == syntax_.comment && statementStart_)) {
    inRem_ = true;
  } else if (b == syntax_.commandLead && statementStart_) {
    // ON ERR GO TO: the command after it stands where a statement does
  } else if (b == syntax_.colon || b == syntax_.then || b == syntax_.elseCode) {
    statementStart_ = true;
  } else if (b != syntax_.space && !(syntax_.controlCodes && b < 32)) {
    // Spaces and control codes leave a statement start where it is.
    statementStart_ = false;
  }
}

}  // namespace listorama
