// The README as tests read it.
#include "support/readme.hpp"

#include <regex>

#include "support/files.hpp"

namespace qm::test {

std::string readmeSection(const std::string& heading) {
    const std::string readme = slurp(QM_README);
    const std::size_t from = readme.find(heading);
    if (from == std::string::npos) return "";
    // Deeper headings such as "### " do not match, so they stay inside the section.
    const std::size_t to = readme.find("\n## ", from + 1);
    return readme.substr(from, to == std::string::npos ? std::string::npos : to - from);
}

std::set<int> tableCodes(const std::string& section) {
    std::set<int> codes;
    // The digits keep out the header and separator rows. The leading newline ties a match to a
    // line's start, and so skips a row at the text's very beginning.
    const std::regex row(R"(\n\| (\d+) \|)");
    for (std::sregex_iterator it(section.begin(), section.end(), row), end; it != end; ++it)
        codes.insert(std::stoi((*it)[1]));
    return codes;
}

}  // namespace qm::test
