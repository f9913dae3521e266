        .cartridge
        .title "BUILD TIME"
        .start entry
