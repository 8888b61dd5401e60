// The number a dialog's edit holds, read so that a report of bad input names the field.
#pragma once
#include <string>

#include "formlib/formlib.h"

// The edit's text as a number (the form library's conversion); a text that is no number raises
// EConvertError "<field>: '<text>' is not a valid floating point value".
double FieldNumber(const formlib::TEdit &edit, const std::string &field);

// The report for a minimum that is not below (strictly) or not at most (otherwise) its maximum, both
// named with the starts of the texts typed: raises formlib::Exception "<min field> (<text>) must be less than <max field>
// (<text>)", or "... must not be greater than ...".
[[noreturn]] void RefuseOrder(const formlib::TEdit &minEdit, const std::string &minField,
                              const formlib::TEdit &maxEdit, const std::string &maxField, bool strictly);
