# cmake -DOUT=FILE.cpp -DSCRIPTS="a.psc|b.psc" -P EmbedScripts.cmake
# Writes the particle scripts into a C++ table of (name, text); the file is
# replaced only when its text changes.
set(entries "")
string(REPLACE "|" ";" SCRIPTS "${SCRIPTS}")
foreach(script IN LISTS SCRIPTS)
  get_filename_component(name "${script}" NAME_WE)
  file(READ "${script}" body)
  string(APPEND entries "    {\"${name}\", R\"psc(${body})psc\"},\n")
endforeach()
file(WRITE "${OUT}.new"
  "// Made from the particle scripts in particles/ by EmbedScripts.cmake.\n"
  "#include <map>\n#include <string>\n\n"
  "namespace content::worlds {\n\n"
  "const std::map<std::string, std::string>& ParticleScripts()\n{\n"
  "    static const std::map<std::string, std::string> scripts = {\n${entries}    };\n"
  "    return scripts;\n}\n\n"
  "} // namespace content::worlds\n")
execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different "${OUT}.new" "${OUT}")
file(REMOVE "${OUT}.new")
