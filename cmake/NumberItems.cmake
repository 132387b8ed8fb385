# Writes OUTPUT, a header that lists every number item that the headers in ITEMS declare:
#   cmake -D ITEMS=<folder> -D OUTPUT=<file> -P NumberItems.cmake
# A line that mentions a number item type in any other form than those below stops the build, naming the file and the
# line, so that no item can be left without its rule. Comments are not read.
cmake_minimum_required(VERSION 3.25)

# The functions that return number items and are no declaration of their own: each makes, or reads, items declared here.
set(builders
    WiegandItems         # makes the lists of the Wiegand interfaces
    WiegandRelayEnable)  # reads an item of kWiegandRelayEnable

set(name "[A-Za-z_][A-Za-z0-9_]*")
set(type "[A-Za-z0-9_]*IntItems?(<[^<>;]*>)?")
set(declaration "^inline constexpr (${type}|std::array<${type}, [^<>;]*>) (k[A-Z][A-Za-z0-9_]*)(\\[\\])? *[{=]")
set(alias "^using ${name} = ${type};$")
set(function "^constexpr ${type} (${name})\\(")

file(GLOB headers ${ITEMS}/*.h)
list(SORT headers)
set(includes "")
set(visits "")
set(problems "")
foreach(header IN LISTS headers)
    cmake_path(GET header FILENAME file)
    string(APPEND includes "#include \"common/items/${file}\"\n")
    file(READ ${header} text)
    set(number 0)
    while(NOT text STREQUAL "")
        math(EXPR number "${number} + 1")
        string(FIND "${text}" "\n" end)
        if(end EQUAL -1)
            set(line "${text}")
            set(text "")
        else()
            string(SUBSTRING "${text}" 0 ${end} line)
            math(EXPR next "${end} + 1")
            string(SUBSTRING "${text}" ${next} -1 text)
        endif()
        string(REGEX REPLACE "//.*" "" line "${line}")
        string(STRIP "${line}" line)
        if(NOT line MATCHES "IntItem")
            continue()
        endif()
        if(line MATCHES "${declaration}")
            string(APPEND visits "    visit(${CMAKE_MATCH_4});\n")
        elseif(line MATCHES "${alias}")
        elseif(line MATCHES "${function}")
            if(NOT CMAKE_MATCH_2 IN_LIST builders)
                string(APPEND problems "${header}:${number}: the function ${CMAKE_MATCH_2} returns number items, "
                                       "which then have no rule; declare them as `inline constexpr` items or a table "
                                       "of them\n")
            endif()
        else()
            string(APPEND problems "${header}:${number}: a number item in a form that the list of number items does "
                                   "not know; declare it as `inline constexpr <type> kName{...}`, or teach "
                                   "cmake/NumberItems.cmake the form: ${line}\n")
        endif()
    endwhile()
endforeach()
if(NOT problems STREQUAL "")
    message(FATAL_ERROR "${problems}")
endif()

file(CONFIGURE OUTPUT ${OUTPUT} @ONLY CONTENT [[
// Made by the build from the headers of common/items/, and made again whenever one of them changes.
#pragma once

@includes@
namespace item {

/// Calls `visit` with every number item that the headers declare: single items, lists of them and tables of either.
template <class Visit>
constexpr void VisitNumberItems(Visit&& visit) {
@visits@}

}  // namespace item
]])
