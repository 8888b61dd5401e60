/*
 * Reads numbers from dialog edits and words the errors about them with the field's caption.
 */
#include "dialogs/field_number.h"

#include "formlib/number_text.h"

double FieldNumber(const formlib::TEdit &edit, const std::string &field) {
    try {
        return formlib::StrToFloat(edit.Text());
    } catch (const formlib::EConvertError &e) {
        // Thrown again as the same type, so callers that catch EConvertError still do; other
        // exceptions pass through unchanged.
        throw formlib::EConvertError(field + ": " + e.what());
    }
}

void RefuseOrder(const formlib::TEdit &minEdit, const std::string &minField, const formlib::TEdit &maxEdit,
                 const std::string &maxField, bool strictly) {
    using formlib::number_text::ShortPrinted;
    throw formlib::Exception(minField + " (" + ShortPrinted(minEdit.Text()) + ") must " +
                             (strictly ? "be less than " : "not be greater than ") + maxField + " (" +
                             ShortPrinted(maxEdit.Text()) + ")");
}
