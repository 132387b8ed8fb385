include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(header_folder ${CMAKE_INSTALL_INCLUDEDIR}/doorphone)
set(package_folder ${CMAKE_INSTALL_LIBDIR}/cmake/doorphone)

# The libraries and the host's module lie side by side in the build tree as they do once installed, so one run path
# serves both. A run path of the build tree's own would end in an empty entry, room kept for the install to write
# this one, and the system's loader takes an empty entry for the current folder.
set_target_properties(doorphone doorphone-host-program PROPERTIES INSTALL_RPATH $ORIGIN BUILD_WITH_INSTALL_RPATH ON)
set_target_properties(doorphone-platform PROPERTIES EXPORT_NAME platform)

install(TARGETS doorphone doorphone-platform EXPORT doorphone INCLUDES DESTINATION ${header_folder})
install(TARGETS doorphone-host)
install(TARGETS doorphone-host-program LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(DIRECTORY src/ platform DESTINATION ${header_folder} FILES_MATCHING PATTERN *.h PATTERN *.def PATTERN schema EXCLUDE)
install(EXPORT doorphone NAMESPACE doorphone:: FILE doorphone-targets.cmake DESTINATION ${package_folder})

write_basic_package_version_file(doorphone-config-version.cmake COMPATIBILITY SameMinorVersion)
install(FILES cmake/doorphone-config.cmake ${PROJECT_BINARY_DIR}/doorphone-config-version.cmake
        DESTINATION ${package_folder})
