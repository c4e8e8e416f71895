// Data exchange of number fields that take arithmetic (expression.h): a
// dialog calls these in DoDataExchange instead of DDX_Text for int,
// unsigned and double members. Saving evaluates an expression, reads the
// number strictly, and on any failure (unreadable text, an expression that
// cannot be evaluated, a value beyond the member's range) shows the field's
// message ("Enter an integer.", "Enter a positive integer.", "Enter a
// number."), puts the focus on the field and stops the exchange, so the
// dialog stays open and the member keeps its value. ',' in a plain number
// is read as '.', as in expressions.
#pragma once
#include <cstdint>
#include <string>

#include "platform/host/ddx.h"

// The text a control's face shows (a combo box's field, an edit's text),
// whole.
std::string FieldText(HWND control);

void DDX_ExprInt(CDataExchange* dx, int32_t id, int32_t& value);
void DDX_ExprUInt(CDataExchange* dx, int32_t id, uint32_t& value);
void DDX_ExprFloat(CDataExchange* dx, int32_t id, double& value);
