// Writes include/codes/constants.h from the catalogue tables:
//   codes_constants > include/codes/constants.h
// The test suite checks that the header in the tree matches the tables.
#include <cstdio>
#include <string>

#include "codes/message_code.h"
#include "codes/names.h"

// Prints the header to standard output in two passes over one list of codes: first a constant per
// code, then a table whose rows refer to those constants by name, so the passes can't be swapped.
int main() {
  const auto all = codes::CatalogueCodes();
  // This text is itself the printf format, so a percent sign added to it must be doubled.
  std::printf(
      "// Named constants of every code of the catalogue, one per code.\n"
      "// Written by the codes_constants tool from the tables in catalogue.h;\n"
      "// change the tables and run the tool rather than editing this file.\n"
      "#pragma once\n"
      "\n"
      "#include <cstddef>\n"
      "#include <string_view>\n"
      "\n"
      "#include \"codes/message_code.h\"\n"
      "\n"
      "namespace codes {\n");
  const char* headings[] = {
      "keep-alive", "class 1: simulator control", "class 2: client state",
      "class 3: state input", "class 4: device commands", "class 5: subscriptions",
      "class 6: reports and the relay"};
  // No heading index equals this value, so the first code prints its heading too.
  uint32_t lastClass = 0xFFFFFFFF;
  for (const auto& c : all) {
    const uint32_t cls = codes::CodeClassOf(c.code);
    // Only neighbours are compared, so the list must keep each class together or its heading
    // repeats.
    if (cls != lastClass) {
      // The bound matches the seven headings: class 6 reads the last one, class 7 prints "other".
      std::printf("\n// %s\n", cls < 7 ? headings[cls] : "other");
      lastClass = cls;
    }
    std::printf("inline constexpr MessageCode %s = 0x%06X;\n", c.name.c_str(),
                static_cast<unsigned>(c.code));
  }
  std::printf(
      "\nstruct NamedCode {\n"
      "  std::string_view name;\n"
      "  MessageCode code;\n"
      "};\n"
      "\n"
      "// Every constant above with its name, in ascending code order.\n"
      "inline constexpr NamedCode kNamedCodes[] = {\n");
  // Rows keep the list's order; nothing here sorts them.
  for (const auto& c : all) {
    std::printf("    {\"%s\", %s},\n", c.name.c_str(), c.name.c_str());
  }
  std::printf(
      "};\n"
      "\n"
      "inline constexpr std::size_t kNamedCodeCount = sizeof kNamedCodes / sizeof kNamedCodes[0];\n"
      "\n"
      "}  // namespace codes\n");
  return 0;
}
