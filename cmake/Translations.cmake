# The program's texts for translators: lupdate (package qt6-l10n-tools)
# gathers every tr() and translate() text and every text of the forms into
# an English translation source, written anew with each build so that it
# never falls behind the code. A studio's translator starts a language of
# its own from it with linguist; the program loads
# share/brindlework/translations/brindlework_<language>.qm when it is there.
find_package(Qt6 REQUIRED COMPONENTS LinguistTools)
file(GLOB_RECURSE bw_translated_sources CONFIGURE_DEPENDS
     ${PROJECT_SOURCE_DIR}/src/*.cpp ${PROJECT_SOURCE_DIR}/src/*.h ${PROJECT_SOURCE_DIR}/src/*.ui)
set(BW_TRANSLATION_SOURCE ${PROJECT_BINARY_DIR}/translations/brindlework_en.ts)
add_custom_command(OUTPUT ${BW_TRANSLATION_SOURCE}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/translations
    COMMAND ${CMAKE_COMMAND} -E remove -f ${BW_TRANSLATION_SOURCE}
    COMMAND Qt6::lupdate -silent -recursive -no-obsolete -locations relative
            -source-language en -target-language en
            ${PROJECT_SOURCE_DIR}/src -ts ${BW_TRANSLATION_SOURCE}
    DEPENDS ${bw_translated_sources}
    COMMENT "Gathering the program's texts into brindlework_en.ts"
    VERBATIM)
add_custom_target(translations ALL DEPENDS ${BW_TRANSLATION_SOURCE})
