// ListingRecord: the machine-readable record of checked listings, one JSON
// object per listing (an array of them for several), for keeping runs and
// comparing machines with other programs.
//
// Method. Every field comes from the check's own record (CheckedListing) and
// from the checking machine (MachineInfo); nothing is computed here, so the
// JSON says exactly what the text report says. Errors are written as doubles
// (the record keeps them to 64 bits; a double's 17 digits are more than the
// 15 the report shows). The layout is versioned: record_schema_version
// changes whenever a field changes its meaning or goes; added fields keep it.
// The schema is documented in the checker's man page.
//
// Special cases: what is not known is null (no fault for a listing that is
// right, no score when the result line was not read, no worst error where no
// true values were computed, a machine field no source gave).
#pragma once

#include <string>
#include <vector>

#include "tools/lib/checked_listing.h"
#include "tools/lib/json_writer.h"
#include "tools/lib/machine_info.h"

inline constexpr int record_schema_version = 1;

// The record of one listing as a member-complete JSON object.
void write_listing_record(JsonWriter& out, const CheckedListing& listing,
                          const MachineInfo& machine);

// One object for one listing, an array of objects for several; ends in a line end.
std::string listing_records_json(const std::vector<CheckedListing>& listings,
                                 const MachineInfo& machine, bool as_array);

// Frees a record's per-value arrays, keeping its verdict and tallies.
void release_values(CheckedListing& listing);

// The letter of a column: "A", "B" or "C".
const char* column_letter(int column);
