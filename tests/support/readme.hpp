// The README as tests read it: a section, and the codes its exit code table lists.
#pragma once
#include <set>
#include <string>

namespace qm::test {

// From the line `heading` to the next `## ` heading; empty when the README has no such section.
std::string readmeSection(const std::string& heading);

// The numbers in the first cells of the section's table rows (`| 2 | ... |`).
std::set<int> tableCodes(const std::string& section);

}  // namespace qm::test
