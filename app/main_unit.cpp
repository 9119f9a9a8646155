// Main unit: message set-up and registration of every routine by name.
