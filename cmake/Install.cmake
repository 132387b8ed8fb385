include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(header_folder ${CMAKE_INSTALL_INCLUDEDIR}/doorphone)
set(package_folder ${CMAKE_INSTALL_LIBDIR}/cmake/doorphone)

set_target_properties(doorphone PROPERTIES INSTALL_RPATH $ORIGIN)
set_target_properties(doorphone-host-program PROPERTIES INSTALL_RPATH $ORIGIN)
set_target_properties(doorphone-platform PROPERTIES EXPORT_NAME platform)

install(TARGETS doorphone doorphone-platform EXPORT doorphone INCLUDES DESTINATION ${header_folder})
install(TARGETS doorphone-host)
install(TARGETS doorphone-host-program LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(DIRECTORY src/ platform DESTINATION ${header_folder} FILES_MATCHING PATTERN *.h PATTERN *.def PATTERN schema EXCLUDE)
install(EXPORT doorphone NAMESPACE doorphone:: FILE doorphone-targets.cmake DESTINATION ${package_folder})

write_basic_package_version_file(doorphone-config-version.cmake COMPATIBILITY SameMinorVersion)
install(FILES cmake/doorphone-config.cmake ${PROJECT_BINARY_DIR}/doorphone-config-version.cmake
        DESTINATION ${package_folder})
