# The views' sprite sheets are bitmap resources compiled into the window
# host; the render tests load them through the host's LoadBitmap, as the
# program installs it.
target_link_libraries(${target} PRIVATE quorvin_platform_host)
