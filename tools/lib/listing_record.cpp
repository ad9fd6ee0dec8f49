/*
 * Writes checked listings as JSON through one JsonWriter that is handed down by reference.
 * write_listing_record() lays out one listing and calls helpers for the fault, the worst errors
 * and the machine; what is unknown keeps its key and gets null, so readers find the same keys in
 * each record. listing_records_json() joins the records into one text, and release_values() gives
 * back the memory of a listing's per-value arrays.
 */
#include "tools/lib/listing_record.h"

namespace {

// An int field that the record keeps as -1 or 0 when it is not known.
void known_or_null(JsonWriter& out, long value, bool known) {
    // The caller says what counts as known, because the marks differ: a line, phase or step counts
    // from 1, so 0 means unknown, while a CPU family, model or stepping of 0 is a real value and
    // only a negative one means unknown. The key must already be written.
    if (known)
        out.value(value);
    else
        out.null();
}

// Adds its keys to the object the caller has open, so they stand beside the error and not in an
// object of their own.
void write_place(JsonWriter& out, const ValueError& e) {
    out.key("phase").value(e.phase);
    out.key("step").value(e.x);
    out.key("column").value(column_letter(e.column));
    out.key("printed").value(e.printed);
    out.key("true").value(e.truth);
}

void write_worst(JsonWriter& out, const char* name, const ValueError& e) {
    // The key goes out before the test, so a missing error still leaves its name with null.
    out.key(name);
    if (!e.found) {
        out.null();
        return;
    }
    out.begin_object();
    out.key("error").value(static_cast<double>(e.value));
    write_place(out, e);
    out.end_object();
}

void write_fault(JsonWriter& out, const Fault& f) {
    out.key("first_fault");
    if (!f.found) {
        out.null();
        return;
    }
    out.begin_object();
    out.key("what").value(f.what);
    out.key("line");
    known_or_null(out, f.line, f.line > 0);
    out.key("phase");
    known_or_null(out, f.phase, f.phase > 0);
    out.key("step");
    known_or_null(out, f.step, f.step > 0);
    out.key("column");
    // Columns count from 0, so 0 is column A and a negative number means that the fault has no
    // column.
    if (f.column >= 0)
        out.value(column_letter(f.column));
    else
        out.null();
    out.key("printed");
    if (f.printed.empty())
        out.null();
    else
        out.value(f.printed);
    out.key("expected");
    if (f.expected.empty())
        out.null();
    else
        out.value(f.expected);
    out.key("bound");
    // The two sizes are written only for a fault of this kind; for others a null avoids zeros that
    // would read as measured errors.
    if (f.bound_fault) {
        out.begin_object();
        out.key("error_units").value(static_cast<double>(f.error_units));
        out.key("bound_units").value(static_cast<double>(f.bound_units));
        out.end_object();
    } else {
        out.null();
    }
    out.end_object();
}

void write_machine(JsonWriter& out, const MachineInfo& m) {
    // This object is written even when nothing is known of the machine; its fields then turn to
    // null one by one.
    out.key("machine").begin_object();
    out.key("role").value("checking machine");
    out.key("note").value(
        "the listing does not say where it was made; this is the machine the check ran on");
    out.key("cpu_vendor");
    if (m.vendor.empty())
        out.null();
    else
        out.value(m.vendor);
    out.key("cpu_model_name");
    if (m.model_name.empty())
        out.null();
    else
        out.value(m.model_name);
    out.key("cpu_family");
    known_or_null(out, m.family, m.family >= 0);
    out.key("cpu_model");
    known_or_null(out, m.model, m.model >= 0);
    out.key("cpu_stepping");
    known_or_null(out, m.stepping, m.stepping >= 0);
    out.key("cpu_source");
    if (m.source.empty())
        out.null();
    else
        out.value(m.source);
    out.key("kernel_release");
    if (m.kernel_release.empty())
        out.null();
    else
        out.value(m.kernel_release);
    out.end_object();
}

}  // namespace

const char* column_letter(int column) {
    // A column outside 0 to 2 gives "?", so callers always get a string they can print.
    return column == 0 ? "A" : column == 1 ? "B" : column == 2 ? "C" : "?";
}

void write_listing_record(JsonWriter& out, const CheckedListing& l, const MachineInfo& machine) {
    // The writer must stand where a value may go, at the start of the text or in an open array.
    out.begin_object();
    out.key("schema_version").value(record_schema_version);
    out.key("checker").begin_object();
    out.key("name").value("quillfen-check");
    out.key("version").value(QUILLFEN_VERSION);
    out.end_object();
    out.key("file").value(l.file);
    out.key("verdict").value(verdict_name(l.verdict));
    out.key("exit_status").value(exit_status(l.verdict));
    out.key("summary").value(l.summary);
    write_fault(out, l.fault);

    out.key("arithmetic").begin_object();
    out.key("name").value(arithmetic_name(l.arithmetic));
    out.key("evidence").value(evidence_name(l.evidence));
    out.key("marker");
    if (l.has_marker)
        out.value(l.marker);
    else
        out.null();
    out.end_object();

    out.key("score");
    if (l.has_score) {
        out.begin_object();
        out.key("text").value(l.score_text);
        out.key("seconds").value(l.score);
        out.end_object();
    } else {
        out.null();
    }
    out.key("steps").value(l.steps);
    out.key("whole").value(l.whole());
    out.key("true_values").value(l.has_true_values);
    out.key("no_true_values");
    // With true values present this is null even if a reason is still set.
    if (l.has_true_values || l.no_true_values.empty())
        out.null();
    else
        out.value(l.no_true_values);

    out.key("phases").begin_array();
    for (const PhaseTally& p : l.phases) {
        // Phases without values are left out, so a reader must go by the phase number and not by
        // the place in the array: with values in phases 1 and 3 only, phase 3 is the second entry.
        if (p.values == 0) continue;
        out.begin_object();
        out.key("phase").value(p.phase);
        out.key("values").value(p.values);
        out.key("equal_to_true").value(p.equal);
        out.end_object();
    }
    out.end_array();

    out.key("functions").begin_array();
    for (int i = 0; i < function_count; ++i) {
        const FunctionTally& f = l.functions[i];
        if (f.values == 0) continue;
        out.begin_object();
        // The array index is the Function's number, so the order of l.functions must follow the
        // enum.
        out.key("name").value(function_name(static_cast<Function>(i)));
        out.key("values").value(f.values);
        out.key("equal_to_true").value(f.equal);
        write_worst(out, "worst_units", f.units);
        write_worst(out, "worst_relative", f.relative);
        out.key("correct_digits");
        // A function can have values and no worst error, and then its digits are null while its
        // counts still stand.
        if (f.units.found)
            out.value(f.correct_digits());
        else
            out.null();
        out.end_object();
    }
    out.end_array();
    write_machine(out, machine);
    out.end_object();
}

std::string listing_records_json(const std::vector<CheckedListing>& listings,
                                 const MachineInfo& machine, bool as_array) {
    JsonWriter out;
    // Without the array the caller should pass exactly one listing, as several objects in a row
    // are not one JSON document. In array form an empty list gives an empty array.
    if (as_array) out.begin_array();
    for (const CheckedListing& l : listings) write_listing_record(out, l, machine);
    if (as_array) out.end_array();
    return out.text() + "\n";
}

void release_values(CheckedListing& listing) {
    // Swapping with an empty temporary frees the storage when the temporary dies, whereas clear()
    // would keep the capacity.
    std::vector<double>().swap(listing.printed);
    std::vector<double>().swap(listing.true_double);
    std::vector<long double>().swap(listing.exact);
}
