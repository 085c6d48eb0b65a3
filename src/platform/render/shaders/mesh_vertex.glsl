layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
uniform int uTwoSided;
out vec4 vColor;
void main() {
    vec4 w = iModel * vec4(aPos, 1.0);
    vec3 c = iColor.rgb;
    vec3 toEye = uEye - w.xyz;
    float eyeDistance = length(toEye);
    if (iUnlit < 0.5) {
        // Parts are turned and stretched, never sheared: the normal matrix is the model's own
        // axes divided by their squared lengths.
        mat3 m = mat3(iModel);
        vec3 inverseSquares = 1.0 / vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2]));
        vec3 n = normalize(m * (aNormal * inverseSquares));
        vec3 v = toEye / max(eyeDistance, 1e-4);
        float facing = dot(n, v);
        if (uTwoSided == 1 && facing < 0.0) { n = -n; facing = -facing; }
        c = Lit(c, n, facing, w.xyz);
    }
    vColor = vec4(mix(c, uFog, Fog(eyeDistance)), iColor.a);
    gl_Position = uViewProj * w;
}
