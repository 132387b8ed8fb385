# Writes OUTPUT, a header that lists every number item, and every text item, that the headers in ITEMS declare:
#   cmake -D ITEMS=<folder> -D OUTPUT=<file> -P NumberItems.cmake
# A line that mentions a number item type in any other form than those below stops the build, naming the file and the
# line, and so does a constant, or an alias, of a type that is neither a number item type nor one known to hold none
# (`auto` among them), so that no item can be left without its rule. Comments are not read.
cmake_minimum_required(VERSION 3.25)

# The functions that return number items and are no declaration of their own: each makes, or reads, items declared here.
set(builders
    InputItems           # makes the lists of the inputs, with a rule for the sensors and one for the exit buttons
    WiegandItems         # makes the lists of the Wiegand interfaces
    WiegandRelayEnable)  # reads an item of kWiegandRelayEnable
list(JOIN builders "|" builder_calls)
# The records of the headers that hold text items, each visited by its own `ForEachItem<TextItem>`.
set(text_records ForwardItems)
set(builder_calls "(${builder_calls})\\(")

set(name "[A-Za-z_][A-Za-z0-9_]*")
set(type "[A-Za-z0-9_]*IntItems?(<[^<>;]*>)?")
set(text_type "[A-Za-z0-9_]*TextItems?(<[^<>;]*>)?")
# The types of constants that hold no number item. A constant of any other type stops the build, `auto` among them.
set(plain_type "(IntRule|int|unsigned|bool|char|double|u?int[0-9]+_t|size_t|std::string_view|const char ?\\*|std::array(<int, [^<>;]*>)?)")
set(any_type "([^ <]+(<[^<>;]*>)?|const char ?\\*)")
set(constant "^inline constexpr ${any_type} (k[A-Z0-9][A-Za-z0-9_]*)(\\[\\])? *([{=]|$)")
set(alias "^using (${name}) = (.+);$")
set(function "^constexpr ${any_type} (${name})\\(")
set(record "^struct (${name})")

file(GLOB headers ${ITEMS}/*.h)
list(SORT headers)
set(includes "")
set(visits "")
set(text_visits "")
set(problems "")
# Aliases of number item types are number item types, those of text items are not; the headers' own records are not.
set(number_types "")
set(other_types "")

function(is_number_type candidate result)
    if(candidate MATCHES "^(${type}|std::array<${type}, [^<>;]*>)$" OR candidate IN_LIST number_types)
        set(${result} TRUE PARENT_SCOPE)
        return()
    endif()
    foreach(alias IN LISTS number_types)
        if(candidate MATCHES "^std::array<${alias}, [^<>;]*>$")
            set(${result} TRUE PARENT_SCOPE)
            return()
        endif()
    endforeach()
    set(${result} FALSE PARENT_SCOPE)
endfunction()

function(is_text_type candidate result)
    if(candidate MATCHES "^(${text_type}|std::array<${text_type}, [^<>;]*>)$" OR candidate IN_LIST text_records)
        set(${result} TRUE PARENT_SCOPE)
    else()
        set(${result} FALSE PARENT_SCOPE)
    endif()
endfunction()

function(is_other_type candidate result)
    if(candidate MATCHES "^(${plain_type}|${text_type}|std::array<${text_type}, [^<>;]*>)$"
       OR candidate IN_LIST other_types)
        set(${result} TRUE PARENT_SCOPE)
    else()
        set(${result} FALSE PARENT_SCOPE)
    endif()
endfunction()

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
        set(unknown "")
        if(line MATCHES "constexpr.*constexpr" OR line MATCHES "[}] *, *k[A-Z][A-Za-z0-9_]* *[{=]")
            set(unknown "two declarations on one line, of which the list would miss the second")
        elseif(line MATCHES "${constant}")
            set(declared "${CMAKE_MATCH_1}")
            set(item "${CMAKE_MATCH_3}")
            is_number_type("${declared}" numbers)
            is_other_type("${declared}" others)
            if(numbers)
                string(APPEND visits "    visit(${item});\n")
            elseif(NOT others OR line MATCHES "IntItem" OR line MATCHES "${builder_calls}")
                set(unknown "a constant of a type that the list of number items does not know")
            endif()
            is_text_type("${declared}" texts)
            if(texts)
                string(APPEND text_visits "    visit(${item});\n")
            endif()
        elseif(line MATCHES "${alias}")
            set(named "${CMAKE_MATCH_1}")
            set(aliased "${CMAKE_MATCH_2}")
            is_number_type("${aliased}" numbers)
            is_other_type("${aliased}" others)
            if(numbers)
                list(APPEND number_types ${named})
            elseif(others)
                list(APPEND other_types ${named})
            else()
                set(unknown "an alias of a type that the list of number items does not know")
            endif()
        elseif(line MATCHES "${record}")
            list(APPEND other_types ${CMAKE_MATCH_1})
        elseif(line MATCHES "${function}")
            set(returned "${CMAKE_MATCH_1}")
            set(called "${CMAKE_MATCH_3}")
            is_number_type("${returned}" numbers)
            if(numbers AND NOT called IN_LIST builders)
                string(APPEND problems "${header}:${number}: the function ${called} returns number items, "
                                       "which then have no rule; declare them as `inline constexpr` items or a table "
                                       "of them\n")
            endif()
        elseif(line MATCHES "^(inline )?constexpr" OR line MATCHES "IntItem")
            set(unknown "a declaration in a form that the list of number items cannot read")
        endif()
        if(NOT unknown STREQUAL "")
            string(APPEND problems "${header}:${number}: ${unknown}; declare it as `inline constexpr <type> kName{...}`, "
                                   "or teach cmake/NumberItems.cmake the form: ${line}\n")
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

/// Calls `visit` with every text item that the headers declare, in the same forms, and with their records of texts.
template <class Visit>
constexpr void VisitTextItems(Visit&& visit) {
@text_visits@}

}  // namespace item
]])
